#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The bank logos the slips print instead of the bank's name.
class IImagemBoleto
{
public:
    static constexpr const char* IID = "{875A30B5-421F-4D28-8766-AEC76A56AD6D}";
    virtual ~IImagemBoleto() = default;
    // The PNG of the logo of the bank with that three-digit code; empty when there is none.
    virtual QByteArray ObterLogoBanco(const QString& CodigoBanco) = 0;
};

// Logos of the twenty banks the boletos know, drawn by the program itself: the bank's code and
// short name on a tile.
class TDmImagemBoleto : public IImagemBoleto
{
public:
    static const QStringList& Codigos();
    QByteArray ObterLogoBanco(const QString& CodigoBanco) override;
};
