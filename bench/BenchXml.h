#pragma once

#include "BenchRatios.h"

#include <QString>
#include <benchmark/benchmark.h>

#include <libxml/tree.h>

#include <chrono>
#include <cstring>

// What the hand-written libxml2 baselines of the document readers share.

// The first element child of No of that name; null when none.
inline xmlNodePtr FilhoXmlBench(xmlNodePtr No, const char* Nome)
{
    for (xmlNodePtr c = No ? No->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && std::strcmp(reinterpret_cast<const char*>(c->name), Nome) == 0)
            return c;
    return nullptr;
}

// The text of an element whose one child is its text.
inline QString TextoXmlBench(xmlNodePtr No)
{
    return No && No->children ? QString::fromUtf8(reinterpret_cast<const char*>(No->children->content)) : QString();
}

// Each iteration of f timed on its own into Amostras; a result that Confere refuses stops the
// benchmark with Erro before it is counted.
template <class F, class C>
void medirConferido(benchmark::State& state, TAmostras& Amostras, const char* Erro, F&& f, C&& Confere)
{
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const auto r = f();
        const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!Confere(r)) {
            state.SkipWithError(Erro);
            return;
        }
        Amostras.add(s);
        state.SetIterationTime(s);
    }
}
