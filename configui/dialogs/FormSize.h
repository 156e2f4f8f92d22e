// The dialogs are designed at 96 dots per inch for an 8-point face: each is given its
// designed client size grown with the user's font as the main window is
// (toolkit/controls/Scaling.h), or more where its layout needs more room (wrapped texts
// included), and keeps that size (a single border cannot be resized).
#pragma once

class QWidget;

void setDesignedClientSize(QWidget& form, int width, int height);
