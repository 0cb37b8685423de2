#pragma once

#include "reports/CustomReportData.h"

#include <QString>

class ICadastrosRelatorio;

// Base of the agency's printed documents: the issuing company's header (logo, name, legal data)
// and the page footer ("Página x de y"). Its layout's page header "Cabecalho" and footer "Rodape"
// print on the first page of every descendant's layout, which adds its own bands; a descendant
// binds the company with DefinirEmpresa from its ConfigurarDados.
//
// Report datasets: "Empresa" (the company's person record), "Logotipo" (its picture) and
// "Usuario" (the logged-in user), each the current record only.
class TDmBaseRelatorioCabecalho : public TCustomDmReport
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit TDmBaseRelatorioCabecalho(QObject* owner = nullptr);

    void ConfigurarDados() override;
    void DefinirEmpresa(const QString& EmpresaID);
    const QString& EmpresaID() const { return FEmpresaID; }
    // The company has a picture: the logo prints (a company without one leaves it out).
    bool PossuiLogotipo() const { return FPossuiLogotipo; }
    // A descendant that forgot DefinirEmpresa fails at the first band.
    void ReportBeforePrint(TRelatorioBanda* Banda, TRelatorioObjeto* Objeto) override;

    // The registers' side of the documents; EInterfaceNotRegistered before they registered it.
    static ICadastrosRelatorio& Cadastros();

    TRelatorioDataSet* frxEmpresa;
    TRelatorioDataSet* frxLogotipo;
    TRelatorioDataSet* frxUsuario;

protected:
    QString LayoutPadrao() const override;
    // The report dataset prints only the current record of its dataset.
    static void ApenasRegistroAtual(TRelatorioDataSet* DataSet);
    // The descendant's layout joined with the header and footer of this one.
    void CarregarLayoutPadrao(const QString& Layout) override;

    QString FEmpresaID;

private:
    bool FPossuiLogotipo = false;
};
