/*
 * Builds the video page's widget tree: the FFmpeg video widget filling the top with the
 * image-operation widget laid inside it, and below it a control strip with play and pause buttons,
 * a record checkbox and a group of four mode buttons. setupUi creates and nests every widget and
 * layout and ends by calling retranslateUi, which sets all visible texts. retranslateUi
 * dereferences the button and checkbox members, so it needs setupUi to have run first.
 */
#include "imagewidgetform.h"

#include "ffmpegwidget.h"
#include "imageoperationwidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Buttons that are checkable, auto-exclusive and share a parent act as one radio group, so at most
// one of the four mode buttons is checked at a time; none is checked at first.
QPushButton *modeButton(QWidget *parent, const char *name)
{
    auto *button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    button->setCheckable(true);
    button->setAutoExclusive(true);
    return button;
}
}  // namespace

void ImageWidgetForm::setupUi(QWidget *page)
{
    // A name the caller already gave the page is kept.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("ImageWidget"));
    page->resize(795, 536);

    verticalLayout_2 = new QVBoxLayout(page);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);

    // The operation widget is a child of the video widget and fills it through verticalLayout_3,
    // so it lies over the picture rather than beside it.
    playWidget = new FFmpegWidget(page);
    playWidget->setObjectName(QStringLiteral("playWidget"));
    verticalLayout_3 = new QVBoxLayout(playWidget);
    verticalLayout_3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout_3->setSpacing(0);
    verticalLayout_3->setContentsMargins(0, 0, 0, 0);

    imageOperationWidget = new ImageOperationWidget(playWidget);
    imageOperationWidget->setObjectName(QStringLiteral("imageOperationWidget"));
    verticalLayout = new QVBoxLayout(imageOperationWidget);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    // The expanding spacer is the operation widget's only content and lets it grow with the video
    // area.
    verticalLayout->addItem(new QSpacerItem(20, 494, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout_3->addWidget(imageOperationWidget);
    verticalLayout_2->addWidget(playWidget);

    widget_image_btn = new QWidget(page);
    widget_image_btn->setObjectName(QStringLiteral("widget_image_btn"));
    horizontalLayout_2 = new QHBoxLayout(widget_image_btn);
    horizontalLayout_2->setObjectName(QStringLiteral("horizontalLayout_2"));
    // Keeps the style's default left, top and bottom margins and sets only the right one to 9; the
    // right margin is not read, so its pointer is null.
    int left = 0, top = 0, bottom = 0;
    horizontalLayout_2->getContentsMargins(&left, &top, nullptr, &bottom);
    horizontalLayout_2->setContentsMargins(left, top, 9, bottom);

    playImage_btn = new QPushButton(widget_image_btn);
    playImage_btn->setObjectName(QStringLiteral("playImage_btn"));
    playImage_btn->setIcon(QIcon(QStringLiteral(":/qss/icons/播放.png")));
    playImage_btn->setFlat(true);
    playImage_btn->setCheckable(false);
    playImage_btn->setAutoRepeat(false);
    horizontalLayout_2->addWidget(playImage_btn);

    pauseImage_btn = new QPushButton(widget_image_btn);
    pauseImage_btn->setObjectName(QStringLiteral("pauseImage_btn"));
    pauseImage_btn->setIcon(QIcon(QStringLiteral(":/qss/icons/暂停.png")));
    pauseImage_btn->setFlat(true);
    pauseImage_btn->setAutoDefault(false);
    pauseImage_btn->setDefault(false);
    horizontalLayout_2->addWidget(pauseImage_btn);

    // Together with the spacer after the checkbox, this centres the checkbox between the pause
    // button and the mode group.
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    recordVideo_checkBox = new QCheckBox(widget_image_btn);
    recordVideo_checkBox->setObjectName(QStringLiteral("recordVideo_checkBox"));
    horizontalLayout_2->addWidget(recordVideo_checkBox);
    horizontalLayout_2->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    widget_image_mode = new QWidget(widget_image_btn);
    widget_image_mode->setObjectName(QStringLiteral("widget_image_mode"));
    horizontalLayout = new QHBoxLayout(widget_image_mode);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->setSpacing(0);
    horizontalLayout->setContentsMargins(0, 0, 0, 0);
    pushButton_null = modeButton(widget_image_mode, "pushButton_null");
    pushButton_boxSelection = modeButton(widget_image_mode, "pushButton_boxSelection");
    pushButton_click = modeButton(widget_image_mode, "pushButton_click");
    pushButton_manual = modeButton(widget_image_mode, "pushButton_manual");
    // Layout order is the left-to-right order of the mode buttons.
    for (QPushButton *button : {pushButton_null, pushButton_boxSelection, pushButton_click, pushButton_manual})
        horizontalLayout->addWidget(button);
    horizontalLayout_2->addWidget(widget_image_mode);
    verticalLayout_2->addWidget(widget_image_btn);

    retranslateUi(page);
}

void ImageWidgetForm::retranslateUi(QWidget *page)
{
    // Texts are looked up in the "ImageWidget" translation context, so translation files must use
    // that context to replace them.
    const auto tr = [](const char *text) { return QCoreApplication::translate("ImageWidget", text); };
    page->setWindowTitle(tr("Form"));
    playImage_btn->setText(tr(" 播放"));
    pauseImage_btn->setText(tr(" 暂停"));
    recordVideo_checkBox->setText(tr("录制"));
    pushButton_null->setText(tr("停止"));
    pushButton_boxSelection->setText(tr("框选"));
    pushButton_click->setText(tr("点击"));
    pushButton_manual->setText(tr("手动控制"));
}
