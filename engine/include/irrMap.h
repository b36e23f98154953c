// The engine's ordered map: a red-black tree ordered by the key's operator<.
#pragma once

#include "irrMemory.h"
#include "irrTypes.h"

#include <utility>

namespace irr::core
{

// Keeps unique keys in a balanced search tree, with smaller keys to the left and larger to the
// right. Lookups and insertions descend from Root using only operator<, treating two keys as equal
// when neither is less. Insertion and removal first change the links, then repair colours and
// rotate so that no red node has a red child and every path down passes equally many black nodes.
// Nodes are relinked rather than copied, so a Node pointer stays valid until its key is removed or
// the tree is destroyed.
template <class KeyType, class ValueType> class map
{
public:
    // The key is exposed read-only because changing it in place would break the order; the value
    // may change freely.
    class Node
    {
    public:
        const KeyType& getKey() const { return Key; }
        ValueType& getValue() { return Value; }
        const ValueType& getValue() const { return Value; }
        void setValue(const ValueType& value) { Value = value; }

        Node* getLeftChild() const { return Left; }
        Node* getRightChild() const { return Right; }
        Node* getParent() const { return Parent; }
        bool isRed() const { return Red; }
        bool isBlack() const { return !Red; }
        bool isRoot() const { return Parent == nullptr; }

    private:
        friend class map;

        Node(const KeyType& key, const ValueType& value) : Key(key), Value(value) {}

        Node* Left = nullptr;
        Node* Right = nullptr;
        Node* Parent = nullptr;
        KeyType Key;
        ValueType Value;
        // A new node starts red, which leaves the black count of every path unchanged; only a red
        // parent then needs repair.
        bool Red = true;
    };

    // In-order (ascending keys) walk over the nodes.
    template <class N> class IteratorOf
    {
    public:
        IteratorOf() = default;
        // Starts at the smallest key under the given node; a null root gives the end iterator.
        explicit IteratorOf(N* root) : Current(root ? leftmost(root) : nullptr) {}

        bool atEnd() const { return Current == nullptr; }
        N* getNode() const { return Current; }

        // The walk reads the live links, so insertions do not invalidate it. Before removing the
        // current node, advance the iterator past it.
        IteratorOf& operator++()
        {
            if (!Current)
                return *this;
            if (Current->getRightChild())
            {
                Current = leftmost(Current->getRightChild());
                return *this;
            }
            // With no right subtree, the next key is the nearest ancestor reached from its left
            // side. With 20 above 10 and 30, 10 steps to 20, while 30 climbs past 20 to null, the
            // end.
            N* child = Current;
            Current = Current->getParent();
            while (Current && child == Current->getRightChild())
            {
                child = Current;
                Current = Current->getParent();
            }
            return *this;
        }

        N& operator*() const { return *Current; }
        N* operator->() const { return Current; }
        bool operator==(const IteratorOf& other) const { return Current == other.Current; }
        bool operator!=(const IteratorOf& other) const { return Current != other.Current; }

    private:
        static N* leftmost(N* node)
        {
            while (node->getLeftChild())
                node = node->getLeftChild();
            return node;
        }

        N* Current = nullptr;
    };

    using Iterator = IteratorOf<Node>;
    using ConstIterator = IteratorOf<const Node>;

    map() = default;

    map(const map& other) { *this = other; }

    map& operator=(const map& other)
    {
        if (this == &other)
            return *this;
        clear();
        Root = copyTree(other.Root, nullptr);
        Count = other.Count;
        return *this;
    }

    // Hands over the whole tree and leaves the source empty, so Node pointers stay valid but now
    // belong to this map.
    map(map&& other) noexcept
        : Root(std::exchange(other.Root, nullptr)), Count(std::exchange(other.Count, 0))
    {
    }

    map& operator=(map&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            Root = std::exchange(other.Root, nullptr);
            Count = std::exchange(other.Count, 0);
        }
        return *this;
    }

    ~map() { clear(); }

    // Refuses a key that is present: returns false and changes nothing.
    bool insert(const KeyType& key, const ValueType& value)
    {
        Node* parent = nullptr;
        // The last node at which the descent went right: the greatest key not above the new one,
        // and so the only possible duplicate.
        Node* notGreater = nullptr;
        bool left = false;
        for (Node* node = Root; node;)
        {
            parent = node;
            left = key < node->Key;
            if (left)
            {
                node = node->Left;
            }
            else
            {
                notGreater = node;
                node = node->Right;
            }
        }
        // One comparison per level plus this one finds a duplicate. With 20 above 10 and 30,
        // inserting 20 goes right at 20 and left at 30; 20 < 20 is false, so it is refused.
        // Inserting 25 takes the same path and becomes the left child of 30.
        if (notGreater && !(notGreater->Key < key))
            return false;

        Node* fresh = new (EMH_DEFAULT) Node(key, value);
        fresh->Parent = parent;
        if (!parent)
            Root = fresh;
        else if (left)
            parent->Left = fresh;
        else
            parent->Right = fresh;
        repairAfterInsert(fresh);
        ++Count;
        return true;
    }

    // Inserts, or replaces the value of a present key.
    void set(const KeyType& key, const ValueType& value)
    {
        if (Node* node = find(key))
            node->Value = value;
        else
            insert(key, value);
    }

    // The value of the key, inserted default-constructed when missing.
    ValueType& operator[](const KeyType& key)
    {
        if (Node* node = find(key))
            return node->Value;
        // Needs a default-constructible ValueType. The second find fetches the new node, as insert
        // reports only success.
        insert(key, ValueType());
        return find(key)->Value;
    }

    // Null when the key is missing; a node stays where it is until removed.
    Node* find(const KeyType& key) { return findNode(key); }
    const Node* find(const KeyType& key) const { return findNode(key); }

    // Returns false when the key is not present.
    bool remove(const KeyType& key)
    {
        Node* node = findNode(key);
        if (!node)
            return false;
        unlink(node);
        // The key may be a reference into this node, since it is not read after the lookup.
        delete node;
        --Count;
        return true;
    }

    void clear()
    {
        destroyTree(Root);
        Root = nullptr;
        Count = 0;
    }

    u32 size() const { return Count; }
    bool empty() const { return Count == 0; }

    Node* getRoot() const { return Root; }

    Iterator getIterator() { return Iterator(Root); }
    ConstIterator getConstIterator() const { return ConstIterator(Root); }

    Iterator begin() { return Iterator(Root); }
    Iterator end() { return Iterator(); }
    ConstIterator begin() const { return ConstIterator(Root); }
    ConstIterator end() const { return ConstIterator(); }

private:
    // Descends to a leaf, remembering the smallest key not less than the one sought; a single
    // reversed comparison at the end decides whether it is equal.
    Node* findNode(const KeyType& key) const
    {
        Node* notLess = nullptr;
        for (Node* node = Root; node;)
        {
            if (node->Key < key)
            {
                node = node->Right;
            }
            else
            {
                notLess = node;
                node = node->Left;
            }
        }
        return (notLess && !(key < notLess->Key)) ? notLess : nullptr;
    }

    // A missing child counts as black.
    static bool isRed(const Node* node) { return node && node->Red; }

    // Redirects the link that led to oldChild, or Root when there is no parent. The old child's
    // own links are left for the caller to fix.
    void replaceChild(Node* parent, Node* oldChild, Node* newChild)
    {
        if (!parent)
            Root = newChild;
        else if (parent->Left == oldChild)
            parent->Left = newChild;
        else
            parent->Right = newChild;
        if (newChild)
            newChild->Parent = parent;
    }

    // Returns the link itself, so it can be assigned, and lets one piece of code serve both mirror
    // images.
    static Node*& child(Node* node, bool right) { return right ? node->Right : node->Left; }

    // Lifts the child on the given side into the node's place.
    void rotate(Node* node, bool pivotOnRight)
    {
        // The pivot must exist. Key order is kept and colours are not touched: with 10 above 20
        // and 15 to the left of 20, lifting 20 puts 10 on its left and 15 on the right of 10.
        Node* pivot = child(node, pivotOnRight);
        Node* inner = child(pivot, !pivotOnRight);
        child(node, pivotOnRight) = inner;
        if (inner)
            inner->Parent = node;
        replaceChild(node->Parent, node, pivot);
        child(pivot, !pivotOnRight) = node;
        node->Parent = pivot;
    }

    // Only a red node under a red parent can be wrong here. A red parent is not the root, which is
    // black, so the grandparent exists.
    void repairAfterInsert(Node* node)
    {
        while (node != Root && node->Parent->Red)
        {
            Node* parent = node->Parent;
            Node* grandparent = parent->Parent;
            const bool parentOnRight = parent == grandparent->Right;
            Node* uncle = child(grandparent, !parentOnRight);
            // Recolouring keeps the black counts but turns the grandparent red, which may clash
            // with its own parent, so the check resumes there.
            if (isRed(uncle))
            {
                parent->Red = uncle->Red = false;
                grandparent->Red = true;
                node = grandparent;
                continue;
            }
            // An inner grandchild is first rotated to the outside, or the rotation below would
            // only move the clash. For 10, 30, 20 this lifts 20 above 30.
            if (node == child(parent, !parentOnRight))
            {
                rotate(parent, !parentOnRight);
                parent = node;
            }
            // Inserting 10, 20, 30 arrives here with 30 under 20: 20 turns black, 10 turns red,
            // and 20 is lifted to the root.
            parent->Red = false;
            grandparent->Red = true;
            rotate(grandparent, parentOnRight);
            break;
        }
        // Recolouring may have reached the root; blackening it adds one to every path alike.
        Root->Red = false;
    }

    // Takes the node out of the tree and restores the red-black rules.
    void unlink(Node* node)
    {
        Node* child;
        // Tracked separately because child may be null and then cannot tell its parent.
        Node* childParent;
        bool removedRed = node->Red;
        if (!node->Left || !node->Right)
        {
            child = node->Left ? node->Left : node->Right;
            childParent = node->Parent;
            replaceChild(node->Parent, node, child);
        }
        else
        {
            Node* successor = node->Right;
            while (successor->Left)
                successor = successor->Left;
            // The successor will take over the node's colour and place, so the colour lost to the
            // tree is the successor's old one.
            removedRed = successor->Red;
            child = successor->Right;
            if (successor->Parent == node)
            {
                // The successor keeps its right child here, so that child's parent is the
                // successor itself, not the node being removed.
                childParent = successor;
            }
            else
            {
                childParent = successor->Parent;
                // Detach the successor from its old place before its right link is overwritten.
                replaceChild(successor->Parent, successor, successor->Right);
                successor->Right = node->Right;
                successor->Right->Parent = successor;
            }
            replaceChild(node->Parent, node, successor);
            successor->Left = node->Left;
            successor->Left->Parent = successor;
            successor->Red = node->Red;
        }
        // Losing a red node changes no black count; losing a black one leaves the paths through
        // child one short.
        if (!removedRed)
            repairAfterRemove(child, childParent);
    }

    // Node, possibly null, heads a subtree one black short. A red node is simply blackened at the
    // end; otherwise the shortage is settled by rotation or passed upward. The sibling exists,
    // because its side has at least one more black than this one.
    void repairAfterRemove(Node* node, Node* parent)
    {
        while (node != Root && !isRed(node))
        {
            // A missing node stands on the left when the left link is empty.
            const bool nodeOnRight = node != parent->Left;
            Node* sibling = child(parent, !nodeOnRight);
            // Rotating a red sibling up gives the node a black sibling, which the cases below rely
            // on.
            if (sibling->Red)
            {
                sibling->Red = false;
                parent->Red = true;
                rotate(parent, !nodeOnRight);
                sibling = child(parent, !nodeOnRight);
            }
            Node* nearNephew = child(sibling, nodeOnRight);
            Node* farNephew = child(sibling, !nodeOnRight);
            // Reddening the sibling makes both sides equally short, so the shortage moves to the
            // parent. With black 20, 10 and 30, removing 10 turns 30 red and ends at the root.
            if (!isRed(nearNephew) && !isRed(farNephew))
            {
                sibling->Red = true;
                node = parent;
                parent = node->Parent;
                continue;
            }
            // Only the near nephew is red: rotate it into the sibling's place, so the old sibling
            // becomes the red far nephew needed next.
            if (!isRed(farNephew))
            {
                nearNephew->Red = false;
                sibling->Red = true;
                rotate(sibling, nodeOnRight);
                sibling = child(parent, !nodeOnRight);
            }
            // The sibling takes over the parent's place and colour, while the blackened parent
            // supplies the missing black on the short side. The far nephew turns black to make up
            // for the sibling lifted away.
            sibling->Red = parent->Red;
            parent->Red = false;
            child(sibling, !nodeOnRight)->Red = false;
            rotate(parent, !nodeOnRight);
            // Ends the loop, as the shortage is settled.
            node = Root;
        }
        // Null when the last node was removed.
        if (node)
            node->Red = false;
    }

    // Copies shape and colours as they are, so no comparisons or repairs are needed.
    static Node* copyTree(const Node* source, Node* parent)
    {
        if (!source)
            return nullptr;
        Node* node = new (EMH_DEFAULT) Node(source->Key, source->Value);
        node->Red = source->Red;
        node->Parent = parent;
        node->Left = copyTree(source->Left, node);
        node->Right = copyTree(source->Right, node);
        return node;
    }

    // Recurses only to the right and loops along the left links, reading each left link before its
    // node is deleted.
    static void destroyTree(Node* node)
    {
        while (node)
        {
            destroyTree(node->Right);
            Node* left = node->Left;
            delete node;
            node = left;
        }
    }

    Node* Root = nullptr;
    u32 Count = 0;
};

} // namespace irr::core
