/*
 * Keeps pointers to a status card's layouts and labels, all null until setupUi fills them.
 */
#pragma once
// The form of a status card: name, status light and word, battery, and three
// lines of numbers.

class QFrame;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

class DataShowForm
{
public:
    // The widgets are children of the card passed to setupUi, so the form deletes none of them;
    // each number row holds one name and one value label.
    QVBoxLayout *verticalLayout = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QLabel *label_2 = nullptr;
    QLabel *uav_num = nullptr;
    QPushButton *pushButton = nullptr;
    QLabel *label = nullptr;
    QLabel *battery_name = nullptr;
    QLabel *battery_value = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QLabel *position_name = nullptr;
    QLabel *position_value = nullptr;
    QHBoxLayout *horizontalLayout_3 = nullptr;
    QLabel *velocity_name = nullptr;
    QLabel *velocity_value = nullptr;
    QHBoxLayout *horizontalLayout_4 = nullptr;
    QLabel *attitude_name = nullptr;
    QLabel *attitude_value = nullptr;

    void setupUi(QWidget *card);
    void retranslateUi(QWidget *card);
};
