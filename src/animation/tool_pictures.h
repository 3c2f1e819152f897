#pragma once

// The pictures of the builders' tool buttons, 24 by 24: the main window's own for the commands
// they share with its tool bar, drawn here in one style for the builders' own commands.

#include <QImage>

enum class TBuilderTool { New, Open, Save, SaveAs, Insert, Cut, Copy, Paste, Delete, MoveBackward, MoveForward, Edit, Preview, Browser };

// Null while there is no main window to lend its pictures: the buttons then keep their captions.
QImage BuilderToolPicture(TBuilderTool tool);
