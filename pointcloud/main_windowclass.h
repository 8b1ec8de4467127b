#ifndef MAIN_WINDOWCLASS_H
#define MAIN_WINDOWCLASS_H

class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMainWindow;
class QPushButton;
class QSpacerItem;
class QVBoxLayout;
class QWidget;
class opengl_widget;

// The point-cloud page's form: the scene, with the rosbridge connection's
// state in its top-left corner, above a goal row of three number fields and
// a send button.
class main_windowClass
{
public:
    QWidget *centralWidget = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    opengl_widget *openGLWidget = nullptr;
    QLabel *connectionState = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
    QLineEdit *lineEdit_x = nullptr;
    QLineEdit *lineEdit_y = nullptr;
    QLineEdit *lineEdit_z = nullptr;
    QPushButton *send_goal_btn = nullptr;

    void setupUi(QMainWindow *page);
    void retranslateUi(QMainWindow *page);
};

#endif // MAIN_WINDOWCLASS_H
