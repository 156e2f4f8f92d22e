// Loading the compiled-in artwork (drawn by resources/make_artwork.py).
#include "configui/main/Artwork.h"

void LoadProgramImages(TImageList& images) {
    images.AddStrip(QPixmap(":/artwork/images.png"), QPixmap(":/artwork/images@2x.png"));
}

QIcon PreviewFrame() {
    return QIcon(":/artwork/preview-frame.png");
}

QIcon ProgramIcon() {
    return QIcon(":/artwork/parlune.png");
}
