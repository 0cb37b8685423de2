#pragma once

#include <QFrame>

// A reusable part of forms (the platform's frame): controls laid out once and placed in many
// forms. What a frame keeps per form is kept per frame as well (grid layouts carry its name),
// and walks over a form's components leave the frame's own components to the frame.
class TFrame : public QFrame
{
    Q_OBJECT

public:
    explicit TFrame(QWidget* parent = nullptr);
    ~TFrame() override;
};
