#pragma once
// A ground robot: keeps its last state; its number is the key's absolute value.

#include "robot.h"

class UGV : public Robot
{
public:
    UGV(char id, QString ip);

    void printInfo() override;
    void setUGVState(UGVState state) override;
    UGVState getUGVState() const override;

    UGVState ugvState;
};
