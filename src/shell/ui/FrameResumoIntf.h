#pragma once

// A dashboard widget of the main window's "Resumo geral" (TFrameBaseResumo implements it): the
// window activates the widgets while the group is expanded (their datasets open) and deactivates
// them while it is collapsed. A widget without it is only shown.
class IFrameResumo
{
public:
    virtual ~IFrameResumo() = default;
    virtual bool Ativo() const = 0;
    virtual void SetAtivo(bool Value) = 0;
};
