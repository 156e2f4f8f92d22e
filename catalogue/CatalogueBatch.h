// The writes of one catalogue operation as one registry transaction: a folder of 400
// pictures or the renumbering of 250 groups is saved at once, or not at all after a
// crash. The batch is let go before the user is asked anything and before the windows'
// lists are refilled (a refill may draw a preview through the converter, which must see
// the store and write its answer), and a new one begins when the operation writes again.
#pragma once

#include <optional>
#include <utility>

#include "platform/registry/RegistryBatch.h"

class CatalogueBatch {
public:
    CatalogueBatch() { m_batch.emplace(); }
    ~CatalogueBatch() = default;   // a batch left by an exception commits what it holds
    CatalogueBatch(const CatalogueBatch&) = delete;
    CatalogueBatch& operator=(const CatalogueBatch&) = delete;

    // Commits the writes so far; raises ERegistryException when the store refused them.
    void commit();
    // Commits, runs ask (a question or a message) outside any transaction, and begins a
    // new batch for the writes that follow.
    template <typename F>
    decltype(auto) whileAsking(F&& ask) {
        commit();
        struct Resume {
            CatalogueBatch& batch;
            ~Resume() { batch.m_batch.emplace(); }
        } resume {*this};
        return std::forward<F>(ask)();
    }

private:
    std::optional<RegistryBatch> m_batch;
};
