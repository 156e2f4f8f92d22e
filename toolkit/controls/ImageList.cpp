// Cutting image strips into the list's images.
#include "toolkit/controls/ImageList.h"

// Leftover columns are dropped: a 50-pixel strip at size 16 gives 3 images. The double-size square
// i is added only when strip2x reaches (i + 1) * 32 pixels.
void TImageList::AddStrip(const QPixmap& strip, const QPixmap& strip2x) {
    const int count = strip.width() / m_size;
    for (int i = 0; i < count; ++i) {
        QIcon icon;
        icon.addPixmap(strip.copy(i * m_size, 0, m_size, m_size));
        const int big = 2 * m_size;
        if (strip2x.width() >= (i + 1) * big) {
            QPixmap large = strip2x.copy(i * big, 0, big, big);
            icon.addPixmap(large);
        }
        m_icons.push_back(icon);
    }
}

QIcon TImageList::Icon(int index) const {
    if (index < 0 || index >= Count()) return {};
    return m_icons[static_cast<std::size_t>(index)];
}
