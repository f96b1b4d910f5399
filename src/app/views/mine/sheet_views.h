#pragma once

#include <QString>

class QScrollArea;
class QWidget;

// Pieces the user centre's sheets share.
namespace sheet_views {

// A centred spinner.
QWidget* loadingView(QWidget* parent);
// The empty state: a 72 × 72 picture with a line of text below, centred.
QWidget* emptyView(const QString& asset, const QString& text, QWidget* parent);
// A vertical scroll area with a thin dark bar and a transparent background.
QScrollArea* scrollArea(QWidget* parent);

} // namespace sheet_views
