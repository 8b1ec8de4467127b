#pragma once
// The video page: FFmpeg player, target overlay, control bar and joystick;
// re-emits the records of the overlay and the joystick.

#include "records.h"

#include <QWidget>

class FFmpegWidget;
class ImageOperationWidget;
class ImageWidgetForm;
class Joystick;
class QCheckBox;
class QPushButton;
class QTimer;

class ImageWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ImageWidget(QWidget *parent = nullptr);
    ~ImageWidget() override;

    FFmpegWidget *playWidget() const;
    ImageOperationWidget *imageOperationWidget() const;
    QPushButton *pushButtonNull() const;
    QPushButton *pushButtonBoxSelection() const;
    QPushButton *pushButtonClick() const;
    QPushButton *pushButtonManual() const;
    QPushButton *playImageBtn() const;
    QPushButton *pauseImageBtn() const;
    QCheckBox *recordVideoCheckBox() const;
    Joystick *joystickWidget() const { return joystick; }

    void openVideo(const QString &url);
    void pauseVideo();
    void closeVideo();
    void setFFmpegActive(bool active);
    void updateButtonBar();
    void retranslate();
    void setJoystickMaxVx(double value);
    void setJoystickMaxVy(double value);
    void setJoystickMaxVz(double value);
    void setJoystickMaxYawRate(double value);
    void setJoystickVehicleKind(int kind);
    void addOverlayWidget(QWidget *widget);

signals:
    void sendWindowPosition(WindowPosition position);
    void sendGimbalControl(GimbalControl control);
    void sendUAVCommand(UAVCommand command);
    void sendUGVCommand(UGVCommand command);
    // A recording could not start (the record box is unchecked again).
    void recordingFailed(const QString &message);
    // The playing stream has given no picture for 3 s, or pictures came back.
    void streamStalled();
    void streamResumed();

private slots:
    void imageOperationModeClick();
    void updataJoystick();
    void isShowJoystick();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void initConnect();
    void applyJoystickRule();

    ImageWidgetForm *ui;
    Joystick *joystick;
    QTimer *joystickTimer;
    bool showJoystick = false;
    bool ffmpegActive = true;
    bool pageVisible = false;
};
