#pragma once

#include "platform/DataSet.h"

#include <initializer_list>
#include <vector>

// Display controls off for the block, back on in every case.
class TSemControles
{
public:
    explicit TSemControles(std::initializer_list<TDataSet*> ds) : m_ds(ds)
    {
        for (TDataSet* d : m_ds)
            d->DisableControls();
    }
    ~TSemControles()
    {
        for (TDataSet* d : m_ds)
            d->EnableControls();
    }
    TSemControles(const TSemControles&) = delete;
    TSemControles& operator=(const TSemControles&) = delete;

private:
    std::vector<TDataSet*> m_ds;
};
