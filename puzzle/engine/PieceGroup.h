// CPieceGroup: the unit that is scattered, turned, moved and drawn.
#pragma once

namespace puzzle {

class CPieceGroup {
public:
    virtual ~CPieceGroup() = default;
};

}  // namespace puzzle
