// The decoder's one exception type.
#pragma once
#include <exception>

namespace Ostrel {

// Thrown by every check of the decoder; the text never varies.
class Error : public std::exception {
public:
    const char* what() const noexcept override { return "Jpeg error"; }
};

}  // namespace Ostrel
