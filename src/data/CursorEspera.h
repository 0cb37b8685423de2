#pragma once

// The hourglass while the scope lasts (a slow step of a screen), also when the step raises;
// nothing without a GUI application.
class TCursorEspera
{
public:
    TCursorEspera();
    ~TCursorEspera();
    TCursorEspera(const TCursorEspera&) = delete;
    TCursorEspera& operator=(const TCursorEspera&) = delete;

private:
    bool m_mostrado = false;
};
