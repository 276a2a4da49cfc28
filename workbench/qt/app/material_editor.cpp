#include "workbench/qt/app/material_editor.h"

#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "workbench/qt/app/workspace.h"
#include "workbench/scene/standard_material.h"

namespace workbench::qt {

namespace {
constexpr int kMaterialRole = Qt::UserRole + 1;

Mtl* materialOf(const QListWidgetItem* item) {
    return item ? static_cast<Mtl*>(item->data(kMaterialRole).value<void*>()) : nullptr;
}

QString colourName(const Color& c) {
    return QColor::fromRgbF(c.r, c.g, c.b).name();
}
} // namespace

MaterialEditor::MaterialEditor(Workspace& workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace) {
    setWindowTitle("Material Editor");
    setObjectName("materialEditor");
    auto* layout = new QHBoxLayout(this);
    list_ = new QListWidget;
    list_->setObjectName("materials");
    list_->setMinimumWidth(160);
    layout->addWidget(list_);
    auto* box = new QGroupBox("Parameters");
    parameters_ = new QFormLayout(box);
    layout->addWidget(box, 1);
    connect(list_, &QListWidget::currentItemChanged, this, [this] { showParameters(); });
    connect(&workspace_, &Workspace::sceneReplaced, this, &MaterialEditor::fill);
    // Queued: the edit may come from a button of these very rows.
    connect(&workspace_, &Workspace::sceneChanged, this, &MaterialEditor::showParameters,
            Qt::QueuedConnection);
    connect(&workspace_, &Workspace::selectionChanged, this, &MaterialEditor::showSelected);
    resize(480, 300);
    fill();
}

void MaterialEditor::fill() {
    list_->clear();
    for (ReferenceTarget* t : workspace_.scene().owned())
        if (auto* m = dynamic_cast<Mtl*>(t)) {
            auto* item = new QListWidgetItem(QString::fromStdString(m->GetName()), list_);
            item->setData(kMaterialRole, QVariant::fromValue<void*>(m));
        }
    showSelected();
}

void MaterialEditor::showSelected() {
    SceneNode* node = workspace_.selected();
    Mtl* mtl = node ? node->GetMtl() : nullptr;
    for (int i = 0; i < list_->count(); ++i)
        if (mtl && materialOf(list_->item(i)) == mtl)
            list_->setCurrentRow(i);
    showParameters();
}

void MaterialEditor::showParameters() {
    while (parameters_->rowCount() > 0)
        parameters_->removeRow(0);
    Mtl* mtl = materialOf(list_->currentItem());
    if (!mtl)
        return;
    parameters_->addRow("Name", new QLabel(QString::fromStdString(mtl->GetName())));
    parameters_->addRow("Type", new QLabel(QString::fromStdString(mtl->GetClassName())));
    auto* standard = dynamic_cast<StandardMaterial*>(mtl);
    if (!standard)
        return;
    parameters_->addRow("Ambient", new QLabel(colourName(standard->ambient)));
    auto* diffuse = new QPushButton;
    diffuse->setObjectName("diffuse");
    diffuse->setFixedWidth(64);
    diffuse->setStyleSheet("background-color: " + colourName(standard->diffuse));
    connect(diffuse, &QPushButton::clicked, this, [this, standard] {
        const Color c = standard->diffuse;
        const QColor chosen = QColorDialog::getColor(QColor::fromRgbF(c.r, c.g, c.b), this, "Diffuse Colour",
                                                     QColorDialog::DontUseNativeDialog);
        if (chosen.isValid())
            workspace_.perform(makeDiffuseEdit(
                *standard, Color(float(chosen.redF()), float(chosen.greenF()), float(chosen.blueF()))));
    });
    parameters_->addRow("Diffuse", diffuse);
    parameters_->addRow("Specular", new QLabel(colourName(standard->specular)));
    parameters_->addRow("Opacity", new QLabel(QString::number(standard->opacity)));
}

} // namespace workbench::qt
