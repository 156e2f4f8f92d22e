// The plain controls of the class library, which Qt's own widgets serve as they are: a
// push button, a group box with a caption, and any control.
#pragma once

#include <QGroupBox>
#include <QPushButton>
#include <QWidget>

using TButton = QPushButton;
using TGroupBox = QGroupBox;
using TControl = QWidget;
