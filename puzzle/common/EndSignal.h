// Raised when the user ends the saver (key, button, mouse movement,
// deactivation); unwinds whatever part of the show cycle is running.
#pragma once

namespace puzzle {

struct EndSignal {};

}  // namespace puzzle
