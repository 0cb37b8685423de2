#pragma once

class QLabel;
class QWidget;

// The editors' "Cadastrado por: <who>  em: <when>" line: the row's widget, the two value labels
// and the "em:" part, which an editor hides while the record has no date.
struct TLinhaCadastro
{
    QWidget* Linha = nullptr;
    QLabel* CadastradoPor = nullptr;
    QWidget* ItemEm = nullptr;
    QLabel* CadastradoEm = nullptr;

    static TLinhaCadastro Criar(QWidget* Pai);
};
