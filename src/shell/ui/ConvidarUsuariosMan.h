#pragma once

#include "forms/ui/FormBaseEditDx.h"

class TFrameConvidarUsuarios;

// "Convidar Novos Usuários": the invitation grid in an editor window without delete and restore;
// OK invites the rows and closes once every one went through.
class TFormConvidarUsuariosMan : public TFormBaseEditDx
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TFormConvidarUsuariosMan(QWidget* parent = nullptr);

    TFrameConvidarUsuarios* Frame() const { return FFrame; }

protected:
    void BeforePost() override {}
    void GravarAlteracoes() override;
    bool DeveRegistrarEvento(TOperacaoRegistro) override { return false; }
    void Cancelar() override {}

private:
    TFrameConvidarUsuarios* FFrame = nullptr;
};
