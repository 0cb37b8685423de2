#pragma once

#include <QString>

#include <memory>

class TBaseCartaoPassagemExportacao;
class TDmBaseCartaoPassagem;

// Attaches the exporters and data modules of the card-ticket formats built here to the formats'
// registry; once at start-up, after the registers.
void RegistrarCommissions();

// The data module and the exporter of a registered format, made through its classes ("Cartão
// passagem não registrado" for an unknown name, a general error for a format not built).
std::unique_ptr<TDmBaseCartaoPassagem> CriarDataModuleCartaoPassagem(const QString& Nome);
std::unique_ptr<TBaseCartaoPassagemExportacao> CriarExportacaoCartaoPassagem(const QString& Nome,
                                                                            TDmBaseCartaoPassagem* DataModule);
