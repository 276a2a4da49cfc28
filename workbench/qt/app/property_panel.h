#pragma once
// The property panel of the selected node: its name, parent (link and unlink), local transform as
// typed values (position, rotation in degrees about X, Y, Z, scale) at the current time, user
// properties and material with its colour. Every change is one edit of the history.
//
// Widgets carry object names for scripts and tests: "name", "parent", "positionX" .. "scaleZ",
// "userProperties", "applyUserProperties", "material", "materialColour".

#include <QWidget>
#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace workbench::qt {

class Workspace;

class PropertyPanel : public QWidget {
    Q_OBJECT
public:
    // The workspace outlives the panel.
    explicit PropertyPanel(Workspace& workspace, QWidget* parent = nullptr);

private:
    void show();
    void commitTransform();
    void chooseColour();

    Workspace& workspace_;
    QLineEdit* name_;
    QComboBox* parent_;
    std::array<QDoubleSpinBox*, 9> transform_{}; // position xyz, rotation xyz, scale xyz
    QPlainTextEdit* userProperties_;
    QPushButton* applyUserProperties_;
    QLabel* material_;
    QPushButton* colour_;
    bool showing_ = false; // inside show(): widget changes are ours, not the artist's
};

} // namespace workbench::qt
