// TImageList: the images a tool bar and the list views show, by index. Filled from a strip
// of equal squares (and the same strip at twice the size for screens that scale by two).
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <vector>

class TImageList {
public:
    explicit TImageList(int size = 16) : m_size(size) {}

    // Cuts strip into squares of the list's size, left to right, and appends them; strip2x,
    // when given, holds the same images at twice the size.
    void AddStrip(const QPixmap& strip, const QPixmap& strip2x = QPixmap());

    int Count() const { return static_cast<int>(m_icons.size()); }
    QSize ImageSize() const { return {m_size, m_size}; }
    // The image at index; an empty icon for an index outside the list.
    QIcon Icon(int index) const;

private:
    int m_size;
    std::vector<QIcon> m_icons;
};
