/*
 * Gathers raw pointers to every layout, label, combo box, table, line edit, button and spacer of
 * the map form in one plain class. The widget classes are only forward-declared, so including this
 * header pulls in no Qt headers. setupUi and retranslateUi each take the form widget they work on.
 */
#pragma once

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpacerItem;
class QTableWidget;
class QWidget;

// Widget tree of the map page form, built in code.
class frmMapBaiDuForm
{
public:
    // The pointer fields below hold nothing usable until this has run on the form.
    void setupUi(QWidget *form);
    void retranslateUi(QWidget *form);

    QGridLayout *gridLayout_5;
    QGridLayout *gridLayout_4;
    QHBoxLayout *horizontalLayout_2;
    QGridLayout *gridLayout_2;
    QWidget *widget;
    QGridLayout *gridLayout;
    QWidget *widgetRight;
    QGridLayout *gridLayout_3;
    QLabel *label;
    QLabel *labType;
    QComboBox *cboxType;
    QSpacerItem *verticalSpacer;
    QLabel *label_2;
    QTableWidget *tableWidget;
    QLabel *labDownType;
    QComboBox *cboxDownType;
    QLabel *labMapArea;
    QComboBox *cboxMapArea;
    QLabel *labCityName;
    QComboBox *cboxCityName;
    QHBoxLayout *horizontalLayout;
    QPushButton *btnLoad;
    QPushButton *btnSelectAll;
    QPushButton *btnSelectNone;
    QLabel *labPath;
    QLineEdit *txtPath;
    QLabel *labTip;
    QLineEdit *txtTip;
    QHBoxLayout *horizontalLayout_3;
    QPushButton *btnPath;
    QPushButton *btnDown;
    QPushButton *btnStop;
    QSpacerItem *horizontalSpacer;
    QLabel *labMap;
    QComboBox *cboxMap;
    QPushButton *refreshAllRobotsPositonBtn;
    QPushButton *btnClear;
    QPushButton *mapDownloadsBtn;
};
