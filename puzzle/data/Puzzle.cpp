#include "Puzzle.h"

#include "PieceGroup.h"

namespace puzzle {

CPuzzle::CPuzzle() = default;

CPuzzle::~CPuzzle() {
    DeletePieces();
}

}  // namespace puzzle
