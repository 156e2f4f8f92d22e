// The inclusive pixel rectangle on which the filter and the grey scale work.
#pragma once

struct WorkRect {
    int x1 = 0, y1 = 0, x2 = -1, y2 = -1;

    bool empty() const { return x2 < x1 || y2 < y1; }
};
