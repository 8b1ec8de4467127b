/*
 * Builds the point-cloud page's widgets by hand and keeps pointers to them, which main_window
 * reads through form(). setupUi must come first: it creates the central widget, whose vertical
 * layout puts the scene above a goal row of a spacer, three coordinate fields and a send button.
 * It also lays the connection-state label over the scene itself, and then calls retranslateUi,
 * which sets the visible texts and so needs the widgets to exist.
 */
#include "main_windowclass.h"

#include "opengl_widget.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

void main_windowClass::setupUi(QMainWindow *page)
{
    // A name the caller has already set is kept.
    if (page->objectName().isEmpty())
        page->setObjectName(QStringLiteral("main_windowClass"));
    page->resize(800, 600);
    centralWidget = new QWidget(page);
    centralWidget->setObjectName(QStringLiteral("centralWidget"));
    verticalLayout = new QVBoxLayout(centralWidget);
    verticalLayout->setSpacing(6);
    verticalLayout->setContentsMargins(11, 11, 11, 11);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    openGLWidget = new opengl_widget(centralWidget);
    openGLWidget->setObjectName(QStringLiteral("openGLWidget"));
    verticalLayout->addWidget(openGLWidget);
    // Drawn over the scene, so that a view whose data stopped cannot pass for live.
    auto *overlay = new QVBoxLayout(openGLWidget);
    overlay->setContentsMargins(8, 8, 8, 8);
    connectionState = new QLabel(openGLWidget);
    connectionState->setObjectName(QStringLiteral("connectionState"));
    overlay->addWidget(connectionState, 0, Qt::AlignLeft | Qt::AlignTop);
    overlay->addStretch(1);

    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setSpacing(6);
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    horizontalLayout->addItem(horizontalSpacer);
    const auto addLineEdit = [this](const char *name) {
        auto *edit = new QLineEdit(centralWidget);
        edit->setObjectName(QLatin1String(name));
        horizontalLayout->addWidget(edit);
        return edit;
    };
    lineEdit_x = addLineEdit("lineEdit_x");
    lineEdit_y = addLineEdit("lineEdit_y");
    lineEdit_z = addLineEdit("lineEdit_z");
    send_goal_btn = new QPushButton(centralWidget);
    send_goal_btn->setObjectName(QStringLiteral("send_goal_btn"));
    horizontalLayout->addWidget(send_goal_btn);
    // The row's items are the spacer at 0, the fields at 1 to 3 and the button at 4; of 9 stretch
    // units the spacer takes 5/9 of the spare width.
    horizontalLayout->setStretch(0, 5);
    for (int i = 1; i <= 4; ++i)
        horizontalLayout->setStretch(i, 1);

    verticalLayout->addLayout(horizontalLayout);
    // Of 16 stretch units the scene takes 15, leaving the goal row 1/16 of the spare height.
    verticalLayout->setStretch(0, 15);
    verticalLayout->setStretch(1, 1);
    page->setCentralWidget(centralWidget);

    retranslateUi(page);
}

void main_windowClass::retranslateUi(QMainWindow *page)
{
    // Every text is looked up under the form's context name, as the page's own translations
    // expect.
    const auto tr = [](const char *text) { return QCoreApplication::translate("main_windowClass", text); };
    page->setWindowTitle(tr("main_window"));
    lineEdit_x->setToolTip(QString());
    lineEdit_x->setStatusTip(QString());
    lineEdit_x->setPlaceholderText(tr("x"));
    lineEdit_y->setPlaceholderText(tr("y"));
    // The z field starts filled because scene clicks write only x and y.
    lineEdit_z->setText(tr("1.2"));
    lineEdit_z->setPlaceholderText(tr("z"));
    send_goal_btn->setText(tr("发送"));
}
