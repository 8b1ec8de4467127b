/*
 * Builds a status card's widgets in code. The card is held at 200 pixels wide and at most 106
 * high, with a zero-margin, zero-spacing column of four rows: a top row with name, status light,
 * health word and battery, then three rows pairing a name label with its numbers. retranslateUi
 * fills in placeholder texts that DataShow's show methods overwrite.
 */
#include "datashowform.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

static QLabel *centredLabel(QWidget *parent, const char *name, int pointSize)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    // A point size of 0 or less keeps the default font; the word and battery labels are built that
    // way.
    if (pointSize > 0) {
        QFont font;
        font.setPointSize(pointSize);
        label->setFont(font);
    }
    label->setAlignment(Qt::AlignCenter);
    return label;
}

static QHBoxLayout *numberRow(QWidget *card, const char *rowName, const char *nameLabel,
                              const char *valueLabel, QLabel *&name, QLabel *&value)
{
    auto *row = new QHBoxLayout();
    row->setObjectName(QString::fromLatin1(rowName));
    name = centredLabel(card, nameLabel, 11);
    value = centredLabel(card, valueLabel, 11);
    // Name and value share the row 1 to 2, both at 11 points.
    row->addWidget(name, 1);
    row->addWidget(value, 2);
    return row;
}

void DataShowForm::setupUi(QWidget *card)
{
    if (card->objectName().isEmpty()) card->setObjectName(QStringLiteral("DataShow"));
    card->resize(200, 88);
    card->setMinimumSize(200, 0);
    card->setMaximumSize(200, 106);

    verticalLayout = new QVBoxLayout(card);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    // No spacing or margins, so the four rows fit the card's small height.
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    label_2 = new QLabel(card);
    label_2->setObjectName(QStringLiteral("label_2"));
    horizontalLayout->addWidget(label_2);
    uav_num = centredLabel(card, "uav_num", 11);
    QFont nameFont = uav_num->font();
    nameFont.setWeight(50);
    uav_num->setFont(nameFont);
    // The name takes stretch 3 of the top row; the light takes 1 and the word 2.
    horizontalLayout->addWidget(uav_num, 3);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    pushButton = new QPushButton(card);
    pushButton->setObjectName(QStringLiteral("pushButton"));
    // Fixed at 12 by 12, this button serves as the status light whose style sheet DataShow swaps.
    pushButton->setMinimumSize(12, 12);
    pushButton->setMaximumSize(12, 12);
    horizontalLayout->addWidget(pushButton, 1);
    label = centredLabel(card, "label", 0);
    label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    horizontalLayout->addWidget(label, 2);
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    battery_name = centredLabel(card, "battery_name", 0);
    // The battery label shows an icon from the resources instead of text.
    battery_name->setPixmap(QPixmap(QStringLiteral(":/qss/icons/电量.png")));
    horizontalLayout->addWidget(battery_name);
    battery_value = centredLabel(card, "battery_value", 0);
    horizontalLayout->addWidget(battery_value);
    verticalLayout->addLayout(horizontalLayout);

    horizontalLayout_2 = numberRow(card, "horizontalLayout_2", "position_name", "position_value",
                                   position_name, position_value);
    verticalLayout->addLayout(horizontalLayout_2);
    horizontalLayout_3 = numberRow(card, "horizontalLayout_3", "velocity_name", "velocity_value",
                                   velocity_name, velocity_value);
    verticalLayout->addLayout(horizontalLayout_3);
    horizontalLayout_4 = numberRow(card, "horizontalLayout_4", "attitude_name", "attitude_value",
                                   attitude_name, attitude_value);
    verticalLayout->addLayout(horizontalLayout_4);

    retranslateUi(card);
    // Wires any card slots named on_<objectName>_<signal> to the names set above.
    QMetaObject::connectSlotsByName(card);
}

void DataShowForm::retranslateUi(QWidget *card)
{
    // Texts are looked up under the context DataShow; the name, battery and number texts are
    // placeholders.
    auto tr = [](const char *text) { return QCoreApplication::translate("DataShow", text); };
    card->setWindowTitle(tr("Form"));
    label_2->setText(QString());
    uav_num->setText(tr("UAV1"));
    pushButton->setText(QString());
    label->setText(QString());
    battery_value->setText(tr("  0%"));
    position_name->setText(tr("位置[  m ]:"));
    position_value->setText(tr("0.00 ,0.00 ,0.00"));
    velocity_name->setText(tr("速度[m/s]:"));
    velocity_value->setText(tr("0.00 ,0.00 ,0.00"));
    attitude_name->setText(tr("姿态[deg]:"));
    attitude_value->setText(tr("0.00 ,0.00 ,0.00"));
}
