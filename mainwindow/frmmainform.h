#pragma once
// The main window's form: one member per named widget and layout, built by
// setupUi from frmmain.ui and given its texts by retranslateUi.

#include "ui_frmmain.h"

class frmMainForm : public Ui::frmMain
{
};
