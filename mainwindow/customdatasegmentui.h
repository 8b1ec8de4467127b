#pragma once
// Editor of typed values: each row has a type and a value restricted by a
// validator of that type; "send" turns the rows into one CustomDataSegment_1.

#include "records.h"

#include <QMetaType>
#include <QStringList>
#include <QVector>
#include <QWidget>

class QComboBox;
class QDoubleValidator;
class QHBoxLayout;
class QIntValidator;
class QLineEdit;
class QPushButton;
class QRegExpValidator;
class QValidator;
class QVBoxLayout;

Q_DECLARE_METATYPE(CustomDataSegment_1)

class CustomDataSegmentUI : public QWidget
{
    Q_OBJECT
public:
    explicit CustomDataSegmentUI(QWidget *parent = nullptr);

    // The rows, for the station's own views and tests.
    const QVector<QComboBox *> &rowTypeBoxes() const { return typeBoxes; }
    const QVector<QLineEdit *> &rowValueEdits() const { return valueEdits; }
    QPushButton *addButton() const { return addBtn; }
    QPushButton *sendButton() const { return sendBtn; }

signals:
    void sendCustomDataSegment(CustomDataSegment_1 segment);

private slots:
    void addShowDataBtn();
    void sendDataBtn();

private:
    void changeRowType(QLineEdit *valueEdit, const QValidator *stringValidator, int index);
    void removeRow(QHBoxLayout *row, QComboBox *typeBox, QLineEdit *valueEdit, QPushButton *deleteBtn);

    QVBoxLayout *mainLayout;
    QPushButton *addBtn;
    QPushButton *sendBtn;
    QHBoxLayout *buttonLayout;
    QVector<QComboBox *> typeBoxes;
    QVector<QLineEdit *> valueEdits;
    QStringList typeNames;
    QIntValidator *intValidator;
    QRegExpValidator *boolValidator;
    QDoubleValidator *floatValidator;
    QDoubleValidator *doubleValidator;
};
