#include "PieceGroup.h"
#include "Puzzle.h"

namespace puzzle {

void CPuzzle::DeletePieces() {
    while (!m_groups.empty()) m_groups.pop_front();
}

}  // namespace puzzle
