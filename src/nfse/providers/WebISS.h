#pragma once

#include "nfse/NFEBaseAbrasfCancelamento.h"
#include "nfse/NFEManager.h"
#include "nfse/providers/Abrasf202.h"

// The WebISS cities: the ABRASF 2.02 synchronous batch through the header/data message pair of
// port NfseWSServiceSoap, issued in the same answer; a single NFS-e can be cancelled.
class TNFEBaseWebISS202 : public TNFEAbrasf202
{
protected:
    TClasseGeradorLote ClasseGeradorLote() const override;
    TClasseExportacao ClasseExportacao() const override;
    TClasseCancelamento ClasseCancelamento() const override;
};

class TNFEBaseWebISSGeradorLote202 : public TNFEAbrasfGeradorLote202
{
public:
    using TNFEAbrasfGeradorLote202::TNFEAbrasfGeradorLote202;

protected:
    // The digits only: 01.07 goes out as 0107.
    QString CodigoServico() const override;
};

// The service of the two steps.
class TWebISSServico
{
public:
    TWebISSServico() = delete;
    // One line, no blanks between the elements.
    static QString Cabecalho();
    static QString Namespace();
};

class TNFEBaseWebISSExportacao : public TNFEAbrasfExportacao202
{
protected:
    QString EnviarLote(const QString& XML) override;
};

class TNFEBaseWebISSCancelamento : public TNFEBaseAbrasfCancelamento
{
protected:
    QString EnviarCancelamento(const QString& XML) override;
};

// The family's provider and page; each city adds its id and name.
class TNFEWebISSFactory : public TNFEBaseFactory
{
protected:
    TNFEWebISSFactory(const QString& ID, const QString& NomeCidade);
};

class TNFEAracajuFactory : public TNFEWebISSFactory
{
public:
    TNFEAracajuFactory();
};

class TNFENiteroiFactory : public TNFEWebISSFactory
{
public:
    TNFENiteroiFactory();
};
