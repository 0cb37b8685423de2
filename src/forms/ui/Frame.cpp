/*
 * Passes the parent on to QFrame and adds no behaviour.
 */
#include "forms/ui/Frame.h"

TFrame::TFrame(QWidget* parent) : QFrame(parent) {}

TFrame::~TFrame() = default;
