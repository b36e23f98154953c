// A dynamically typed value: owns one value of any copyable type, or none.
#pragma once

#include <exception>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>

class any
{
public:
    class placeholder
    {
    public:
        virtual ~placeholder() = default;
        virtual placeholder* clone() const = 0;
        virtual const std::type_info& type() const = 0;
    };

    template <class T> class holder : public placeholder
    {
    public:
        explicit holder(const T& value) : held(value) {}
        placeholder* clone() const override { return new holder(held); }
        const std::type_info& type() const override { return typeid(T); }

        T held;
    };

    any() = default;
    template <class T>
    requires(!std::is_same_v<std::decay_t<T>, any>) any(const T& value)
        : content(new holder<std::decay_t<T>>(value))
    {
    }
    any(const any& other) : content(other.content ? other.content->clone() : nullptr) {}
    any(any&& other) noexcept = default;
    any& operator=(any other) noexcept
    {
        content.swap(other.content);
        return *this;
    }
    ~any() = default;

    bool empty() const { return content == nullptr; }
    // typeid(void) when empty.
    const std::type_info& type() const { return content ? content->type() : typeid(void); }

    void swap(any& other) noexcept { content.swap(other.content); }

private:
    template <class T> friend T* any_cast(any* operand);

    std::unique_ptr<placeholder> content;
};

class bad_any_cast : public std::exception
{
public:
    const char* what() const noexcept override
    {
        return "bad_any_cast: failed conversion using any_cast";
    }
};

// The held T, or null when a is null, empty or holds another type.
template <class T> T* any_cast(any* operand)
{
    if (operand == nullptr || operand->empty() || operand->type() != typeid(T))
        return nullptr;
    return &static_cast<any::holder<T>*>(operand->content.get())->held;
}

template <class T> const T* any_cast(const any* operand)
{
    return any_cast<T>(const_cast<any*>(operand));
}

// A copy of the held T; throws bad_any_cast when it holds no T.
template <class T> T any_cast(any& operand)
{
    T* held = any_cast<T>(&operand);
    if (held == nullptr)
        throw bad_any_cast();
    return *held;
}

template <class T> T any_cast(const any& operand)
{
    return any_cast<T>(const_cast<any&>(operand));
}
