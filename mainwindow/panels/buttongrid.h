#pragma once
// Where the next generated user command button goes: rows of five, left to
// right, never reusing a cell that a deleted button left empty.

struct ButtonGrid {
    static constexpr int kColumns = 5;
    int row = 0;
    int column = 0;

    // Returns the cell for the next button and advances.
    struct Cell {
        int row;
        int column;
    };
    Cell next()
    {
        const Cell cell{row, column};
        if (++column == kColumns) {
            column = 0;
            ++row;
        }
        return cell;
    }
};
