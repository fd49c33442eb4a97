#pragma once
#include <atomic>
#include <utility>

namespace server {

// Hands values from one producer thread to one consumer thread without a lock: a linked list
// whose producer writes only the tail and whose consumer reads only the head. Unbounded; the
// consumer drains it when woken. Each side must stay on its one thread.
template <typename T>
class HandOverQueue {
public:
    HandOverQueue() : m_pHead(new Node), m_pTail(m_pHead) {}
    ~HandOverQueue()
    {
        while (Node* node = m_pHead) {
            m_pHead = node->pNext.load(std::memory_order_relaxed);
            delete node;
        }
    }
    HandOverQueue(const HandOverQueue&) = delete;
    HandOverQueue& operator=(const HandOverQueue&) = delete;

    // Producer side.
    void push(T value)
    {
        Node* node = new Node;
        node->value = std::move(value);
        m_pTail->pNext.store(node, std::memory_order_release);
        m_pTail = node;
    }

    // Consumer side: false when nothing was waiting.
    bool pop(T& out)
    {
        Node* next = m_pHead->pNext.load(std::memory_order_acquire);
        if (!next) return false;
        out = std::move(next->value);
        delete m_pHead;
        m_pHead = next; // the node just read becomes the empty sentinel
        return true;
    }

private:
    struct Node {
        std::atomic<Node*> pNext{nullptr};
        T value{};
    };
    Node* m_pHead; // consumer's
    Node* m_pTail; // producer's
};

} // namespace server
