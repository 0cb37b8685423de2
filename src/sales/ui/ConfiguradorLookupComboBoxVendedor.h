#pragma once

#include <QObject>
#include <QPointer>

class TDisplayEmptyLookupComboBox;
class TDmVendedor;

// The salesperson picker of the sales lists: a fixed list over a private copy of the shared
// salespeople, inactive ones marked " (inativo)", taken anew whenever the server announces a
// change of the salespeople. Owned by its combo.
class TConfiguradorLookupComboBoxVendedor : public QObject
{
    Q_OBJECT

public:
    explicit TConfiguradorLookupComboBoxVendedor(TDisplayEmptyLookupComboBox* Combo);
    ~TConfiguradorLookupComboBoxVendedor() override;

    // The copy the combo lists.
    TDmVendedor* Lookup() const { return FLookup; }
    // The chosen salesperson's VENDEDOR_ID; empty without a choice or when it is not listed.
    QString VendedorEscolhido() const;
    // The logged-in user's person id, the salesperson of users who see only their own sales.
    static QString UsuarioAtual();
    // The default of the lists: free for who may see other salespeople's sales, else fixed to
    // the user.
    void PreencherFiltroPadrao(bool ConsultaOutrosVendedores);

private:
    void configurar();

    QPointer<TDisplayEmptyLookupComboBox> FCombo;
    TDmVendedor* FLookup = nullptr;
};
