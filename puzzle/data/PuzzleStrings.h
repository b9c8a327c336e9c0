// Texts shared by the puzzle document and the saver's resource script
// (string 123). The resource compiler sees the macro, C++ the constant.
#pragma once

#ifdef RC_INVOKED
#define PUZZLE_PLACEHOLDER_MESSAGE_RC \
    ""                                \
    "Your message here."              \
    ""
#else
#include <algorithm>
#include <string_view>

#include "RecordText.h"

namespace puzzle {

// The message the authoring tool puts in until the author writes one; a
// record carrying it has no message of its own. The quotes belong to the text.
inline constexpr char kPlaceholderMessage[] = "\"Your message here.\"";

// Whether a record's message is the placeholder, in either form.
inline bool IsPlaceholderMessage(const RecordText& message) {
    const std::string_view placeholder = kPlaceholderMessage;
    if (!message.IsWide()) return message.Narrow() == placeholder;
    return std::equal(message.Units().begin(), message.Units().end(), placeholder.begin(), placeholder.end());
}

}  // namespace puzzle
#endif
