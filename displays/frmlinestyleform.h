#pragma once
// The form of the planar chart page: the chart, with the track and fence
// switches over its top right corner.

class ChartPlot;
class QCheckBox;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

class frmLineStyleForm
{
public:
    QVBoxLayout *verticalLayout = nullptr;
    ChartPlot *customPlot = nullptr;
    QVBoxLayout *verticalLayout_2 = nullptr;
    QHBoxLayout *horizontalLayout = nullptr;
    QCheckBox *trajectory_checkbox = nullptr;
    QCheckBox *geo_fence_checkbox = nullptr;

    void setupUi(QWidget *page);
    void retranslateUi(QWidget *page);
};
