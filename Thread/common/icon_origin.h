// Where a minimised dialog draws its icon: centred in the client area, the odd pixel of a
// positive difference on the left (or top), negative differences truncated toward zero.
#pragma once

constexpr int IconOrigin(int clientExtent, int iconExtent) {
    return (clientExtent - iconExtent + 1) / 2;
}
