#pragma once

// A check of some inputs of a form; Validar raises an EValidation naming the wrong control.
// Forms own their validators (AdicionarValidador) and run them in the order they were added.
class TBaseValidador
{
public:
    virtual ~TBaseValidador() = default;
    virtual void Validar() = 0;
};
