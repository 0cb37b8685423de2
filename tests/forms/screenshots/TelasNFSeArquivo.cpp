// Pictures of the settings pages of the cities whose RPS files are uploaded to the city's portal.
#include "ScreenshotRegistry.h"

#include "forms/ui/DateEditNulo.h"
#include "forms/ui/ImageComboBox.h"
#include "nfse/ui/FrameNFEBarueriConfig.h"
#include "nfse/ui/FrameNFEGenerativaConfig.h"
#include "nfse/ui/FrameNFESeteLagoasConfig.h"
#include "nfse/ui/FramesNFEArquivoConfig.h"
#include "nfse/ui/FrameNFEGeisWebConfig.h"
#include "nfse/ui/FrameNFEItaguaiConfig.h"
#include "nfse/ui/FrameNFESigCorpConfig.h"

#include <QCheckBox>
#include <QLineEdit>

using namespace Qt::StringLiterals;

// Each entry builds one settings frame, types sample values into a few of its widgets, fixes its
// size in pixels and returns it as a unique_ptr, so the caller owns the finished frame. The
// entries call no loader and share no data with each other, so they can run in any order and what
// they set comes from the literals below. Edits take text, combos take a code through setValue,
// and widgets that aren't mentioned keep the state their constructor gave them.
ZINVO_SCREENSHOT(NFSeFrameSIGISSWeb, "nfse-config-sigissweb")
{
    auto f = std::make_unique<TFrameNFESIGISSWebConfig>();
    f->EditCodigoServico->setText(u"0902"_s);
    f->ComboRegime->setValue(u"S"_s);
    f->EditCNPJPrefeitura->setText(u"46425492000145"_s);
    // The literal is UTF-16, so the accented letter reaches the edit without passing through an
    // 8-bit encoding.
    f->EditNomePrefeitura->setText(u"Prefeitura de Santa Bárbara d'Oeste"_s);
    f->resize(520, 170);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameTiplan, "nfse-config-tiplan")
{
    auto f = std::make_unique<TFrameNFETiplanConfig>();
    // The combo is driven by a text code, so the leading zero counts: "01" and "1" are different
    // strings.
    f->ComboRegimeTributacao->setValue(u"01"_s);
    f->CheckBoxOptanteSimplesNacional->setChecked(true);
    f->EditCodigoServicoFederal->setText(u"0902"_s);
    f->EditCodigoServicoMunicipal->setText(u"790110"_s);
    f->CheckBoxUtilizarValorTotalServico->setChecked(true);
    f->resize(520, 220);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameOsasco, "nfse-config-osasco")
{
    auto f = std::make_unique<TFrameNFEOsascoConfig>();
    f->EditCodigoServico->setText(u"09021"_s);
    f->CheckBoxOptanteSimplesNacional->setChecked(true);
    f->resize(520, 110);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameSaoPaulo, "nfse-config-sao-paulo")
{
    auto f = std::make_unique<TFrameNFESaoPauloConfig>();
    f->EditCodigoServico->setText(u"02919"_s);
    f->resize(420, 80);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameBarueri, "nfse-config-barueri")
{
    auto f = std::make_unique<TFrameNFEBarueriConfig>();
    f->EditCodigoAtividade->setText(u"7911200"_s);
    f->resize(480, 120);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameGenerativa, "nfse-config-generativa")
{
    auto f = std::make_unique<TFrameNFEGenerativaConfig>();
    f->ComboTributacao->setValue(u"4"_s);
    f->EditCodigoServico->setText(u"0902"_s);
    // QDate takes year, month, day, so this is 15 January 2020.
    f->EditDataAdesao->setData(QDate(2020, 1, 15));
    f->resize(480, 140);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameSeteLagoas, "nfse-config-sete-lagoas")
{
    auto f = std::make_unique<TFrameNFESeteLagoasConfig>();
    f->EditCodigoServico->setText(u"0902"_s);
    f->EditDescricaoServico->setText(u"Agenciamento de viagens e turismo"_s);
    f->resize(480, 110);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameGeisWeb, "nfse-config-geisweb")
{
    auto f = std::make_unique<TFrameNFEGeisWebConfig>();
    // This sample is written with a dot, while most of the other frames get the digits alone.
    f->EditCodigoServico->setText(u"01.07"_s);
    f->CheckSimplesNacional->setChecked(true);
    f->resize(420, 100);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameItaguai, "nfse-config-itaguai")
{
    auto f = std::make_unique<TFrameNFEItaguaiConfig>();
    f->CheckOptanteSimplesNacional->setChecked(true);
    // The two codes hold the same digits in different notations, "09.02" here and "0902" below,
    // which makes the two edits easy to tell apart in the picture.
    f->EditCodigoServicoFederal->setText(u"09.02"_s);
    f->EditCodigoServicoMunicipal->setText(u"0902"_s);
    f->ComboRegimeTributacao->setValue(u"01"_s);
    f->resize(480, 200);
    return f;
}

ZINVO_SCREENSHOT(NFSeFrameSigCorp, "nfse-config-sigcorp")
{
    auto f = std::make_unique<TFrameNFESigCorpConfig>();
    f->EditCodigoServico->setText(u"0902"_s);
    f->resize(420, 80);
    return f;
}
