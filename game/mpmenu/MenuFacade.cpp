/*
 * Replaces the single facade: the old one is deleted first, then the factory, if set, makes the
 * next.
 */
#include "MenuFacade.h"

#include "MPwrapperFacade.h"

MenuFacade* MenuFacade::CreateInstance(int multiType)
{
    DestroyInstance();
    s_instance = s_factory != nullptr ? s_factory(multiType) : new MPwrapperFacade(multiType);
    return s_instance;
}

void MenuFacade::DestroyInstance()
{
    delete s_instance;
    s_instance = nullptr;
}
