#pragma once
// The main window's pictures: the tree's image list and the toolbar's buttons, drawn by the
// program so the desk needs no picture files.
#include <QIcon>
#include <QPixmap>
#include <QString>

namespace pharmaimages {

// An image of the tree's image list by its key ("CommOn", "Patient", "Peso", ...); a null
// icon for a key the list does not hold.
QIcon treeImage(const QString& key);
// The picture of a toolbar button by its position (1 to 18; none for the separators).
QIcon toolbarImage(int position);
// The picture of the station-returns button.
QIcon returnsImage();
// Client MOVREL's banner of a stock location.
QPixmap banner(const QString& text, const QColor& colour, const QSize& size);

} // namespace pharmaimages
