/*
 * Builds an editor of typed value rows. add inserts a row of type box, value edit and delete
 * button above the button bar. Changing a row's type swaps the edit's validator, and send gathers
 * the rows into one CustomDataSegment_1 for the sendCustomDataSegment signal. typeBoxes and
 * valueEdits hold the rows in the same order; send pairs them by position.
 */
#include "customdatasegmentui.h"

#include <QComboBox>
#include <QDoubleValidator>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QVBoxLayout>

CustomDataSegmentUI::CustomDataSegmentUI(QWidget *parent)
    : QWidget(parent)
    , mainLayout(new QVBoxLayout(this))
    , addBtn(new QPushButton(QStringLiteral("add"), this))
    , sendBtn(new QPushButton(QStringLiteral("send"), this))
    , buttonLayout(new QHBoxLayout)
    , typeNames({QStringLiteral("int"), QStringLiteral("bool"), QStringLiteral("float"), QStringLiteral("double"), QStringLiteral("string")})
    , intValidator(new QIntValidator(this))
    , boolValidator(new QRegExpValidator(QRegExp(QStringLiteral("^(true)|(false)$"), Qt::CaseSensitive), this))
    , floatValidator(new QDoubleValidator(-999, 999, 4, this))
    , doubleValidator(new QDoubleValidator(-999, 999, 8, this))
{
    // Registration lets the segment travel through queued signal connections.
    qRegisterMetaType<CustomDataSegment_1>();
    buttonLayout->addWidget(addBtn);
    buttonLayout->addWidget(sendBtn);
    mainLayout->addLayout(buttonLayout);
    mainLayout->addStretch();

    connect(addBtn, &QPushButton::clicked, this, &CustomDataSegmentUI::addShowDataBtn);
    connect(sendBtn, &QPushButton::clicked, this, &CustomDataSegmentUI::sendDataBtn);
    setAttribute(Qt::WA_StyledBackground);
    setProperty("widget", "page_uav_show");
}

void CustomDataSegmentUI::addShowDataBtn()
{
    // The rows stack above the buttons: take the stretch and the buttons out,
    // append the row, put them back.
    delete mainLayout->takeAt(mainLayout->count() - 1);
    mainLayout->removeItem(buttonLayout);

    auto *row = new QHBoxLayout;
    auto *typeBox = new QComboBox(this);
    typeBox->addItems(typeNames);
    auto *valueEdit = new QLineEdit(this);
    auto *deleteBtn = new QPushButton(QStringLiteral("delete"), this);
    row->addWidget(typeBox);
    row->addWidget(valueEdit);
    row->addWidget(deleteBtn);
    mainLayout->addLayout(row);
    typeBoxes.append(typeBox);
    valueEdits.append(valueEdit);

    // A new line edit has no validator, so the string type leaves input unrestricted.
    const QValidator *stringValidator = valueEdit->validator();
    connect(deleteBtn, &QPushButton::clicked, this,
            [this, row, typeBox, valueEdit, deleteBtn] { removeRow(row, typeBox, valueEdit, deleteBtn); });
    connect(typeBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, valueEdit, stringValidator](int index) { changeRowType(valueEdit, stringValidator, index); });

    mainLayout->addLayout(buttonLayout);
    mainLayout->addStretch();
}

void CustomDataSegmentUI::changeRowType(QLineEdit *valueEdit, const QValidator *stringValidator, int index)
{
    valueEdit->clear();
    // The array follows the order of typeNames. An index outside it, such as -1 when the box is
    // cleared, falls back to the string validator.
    const QValidator *validators[] = {intValidator, boolValidator, floatValidator, doubleValidator, stringValidator};
    valueEdit->setValidator(index >= 0 && index < int(std::size(validators)) ? validators[index] : stringValidator);
}

void CustomDataSegmentUI::removeRow(QHBoxLayout *row, QComboBox *typeBox, QLineEdit *valueEdit, QPushButton *deleteBtn)
{
    // Dropping the pointers first keeps send from reading widgets that are about to go. Deletion
    // is deferred because this runs from the delete button's own click.
    typeBoxes.removeOne(typeBox);
    valueEdits.removeOne(valueEdit);
    typeBox->deleteLater();
    valueEdit->deleteLater();
    deleteBtn->deleteLater();
    row->deleteLater();
}

void CustomDataSegmentUI::sendDataBtn()
{
    // Nothing is emitted when there are no rows.
    if (typeBoxes.size() != valueEdits.size() || typeBoxes.isEmpty())
        return;
    CustomDataSegment_1 segment;
    for (int i = 0; i < typeBoxes.size(); ++i) {
        CustomDataEntry entry;
        // Type codes are the box index plus one: int 1, bool 2, float 3, double 4, string 5.
        entry.type = uint8_t(typeBoxes.at(i)->currentIndex() + 1);
        entry.value = valueEdits.at(i)->text().toStdString();
        segment.entries.push_back(entry);
    }
    emit sendCustomDataSegment(segment);
}
