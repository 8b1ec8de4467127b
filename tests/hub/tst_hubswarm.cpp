/*
 * Builds a hub test program whose QTest main runs a plain QObject.
 */
#include "hubfixture.h"

QTEST_MAIN(QObject)
