#pragma once
// The widget tree of the video page. The object names are part of the page's
// interface: the style sheets and the main window refer to them.

class FFmpegWidget;
class ImageOperationWidget;
class QCheckBox;
class QHBoxLayout;
class QPushButton;
class QVBoxLayout;
class QWidget;

class ImageWidgetForm
{
public:
    void setupUi(QWidget *page);
    void retranslateUi(QWidget *page);

    QVBoxLayout *verticalLayout_2 = nullptr;
    FFmpegWidget *playWidget = nullptr;
    QVBoxLayout *verticalLayout_3 = nullptr;
    ImageOperationWidget *imageOperationWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QWidget *widget_image_btn = nullptr;
    QHBoxLayout *horizontalLayout_2 = nullptr;
    QPushButton *playImage_btn = nullptr;
    QPushButton *pauseImage_btn = nullptr;
    QCheckBox *recordVideo_checkBox = nullptr;
    QWidget *widget_image_mode = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QPushButton *pushButton_null = nullptr;
    QPushButton *pushButton_boxSelection = nullptr;
    QPushButton *pushButton_click = nullptr;
    QPushButton *pushButton_manual = nullptr;
};
