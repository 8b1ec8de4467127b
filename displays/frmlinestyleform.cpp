/*
 * Builds the chart page's widgets in code: the page's layout holds one ChartPlot, and a second
 * layout set on the chart itself carries a row with the two check boxes, so they sit over the
 * chart's area. setupUi creates everything, then sets the texts through retranslateUi and matches
 * the page's slots by the object names given here.
 */
#include "frmlinestyleform.h"

#include "chartplot.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

void frmLineStyleForm::setupUi(QWidget *page)
{
    // An existing name is kept; only an unnamed page gets one.
    if (page->objectName().isEmpty()) page->setObjectName(QStringLiteral("frmLineStyle"));
    page->resize(400, 300);
    verticalLayout = new QVBoxLayout(page);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(5, 5, 5, 5);
    customPlot = new ChartPlot(page);
    customPlot->setObjectName(QStringLiteral("customPlot"));
    verticalLayout_2 = new QVBoxLayout(customPlot);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(0, 0, 0, 0);
    horizontalLayout = new QHBoxLayout();
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    // Apart from each other and clear of the chart's right edge.
    horizontalLayout->setSpacing(12);
    horizontalLayout->setContentsMargins(0, 0, 8, 0);
    // The expanding spacer takes the row's free width, pushing both boxes to its right end.
    horizontalLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    trajectory_checkbox = new QCheckBox(customPlot);
    trajectory_checkbox->setObjectName(QStringLiteral("trajectory_checkbox"));
    trajectory_checkbox->setChecked(true);
    horizontalLayout->addWidget(trajectory_checkbox);
    geo_fence_checkbox = new QCheckBox(customPlot);
    geo_fence_checkbox->setObjectName(QStringLiteral("geo_fence_checkbox"));
    geo_fence_checkbox->setLayoutDirection(Qt::LeftToRight);
    geo_fence_checkbox->setChecked(true);
    geo_fence_checkbox->setTristate(false);
    horizontalLayout->addWidget(geo_fence_checkbox);
    verticalLayout_2->addLayout(horizontalLayout);
    // This spacer takes the chart's remaining height below the row, holding the boxes at its top.
    verticalLayout_2->addItem(new QSpacerItem(20, 267, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout->addWidget(customPlot);

    retranslateUi(page);
    // Connects the page's slots named on_<objectName>_<signal>, so renaming a child here breaks
    // that wiring.
    QMetaObject::connectSlotsByName(page);
}

void frmLineStyleForm::retranslateUi(QWidget *page)
{
    // The translation context is fixed, whatever object name the page has.
    auto tr = [](const char *text) { return QCoreApplication::translate("frmLineStyle", text); };
    page->setWindowTitle(tr("Form"));
    trajectory_checkbox->setText(tr("轨迹显示"));
    geo_fence_checkbox->setText(tr("地理围栏"));
}
