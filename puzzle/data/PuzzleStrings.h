// Texts shared by the puzzle document and the saver's resource script
// (string 123). The resource compiler sees the macro, C++ the constant.
#pragma once

#ifdef RC_INVOKED
#define PUZZLE_PLACEHOLDER_MESSAGE_RC \
    ""                                \
    "Your message here."              \
    ""
#else
namespace puzzle {

// The message the authoring tool puts in until the author writes one; a
// record carrying it has no message of its own. The quotes belong to the text.
inline constexpr char kPlaceholderMessage[] = "\"Your message here.\"";

}  // namespace puzzle
#endif
