/*
 * Implements the two locks over POSIX mutexes. Each constructor allocates its Impl, which
 * initializes the pthread mutex, and the destructor deletes it, which destroys the mutex. Lock and
 * Unlock pass straight to pthread and ignore its result.
 */
#include "engine/core/Mutex.h"

#include "engine/core/MutexImpl.h"

#include <pthread.h>

namespace Vexel
{
namespace Threading
{

Mutex::Mutex() : impl(new Impl()) {}
Mutex::~Mutex()
{
    delete impl;
}
void Mutex::Lock()
{
    pthread_mutex_lock(&impl->mutex);
}
void Mutex::Unlock()
{
    pthread_mutex_unlock(&impl->mutex);
}

class RecursiveMutex::Impl
{
public:
    Impl()
    {
        pthread_mutexattr_t attributes;
        pthread_mutexattr_init(&attributes);
        // With the recursive type, the owning thread can lock again without blocking, and another
        // thread gets the mutex only after every Lock has its Unlock.
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
        pthread_mutex_init(&mutex, &attributes);
        pthread_mutexattr_destroy(&attributes);
    }
    virtual ~Impl() { pthread_mutex_destroy(&mutex); }
    pthread_mutex_t mutex;
};

RecursiveMutex::RecursiveMutex() : impl(new Impl()) {}
RecursiveMutex::~RecursiveMutex()
{
    delete impl;
}
void RecursiveMutex::Lock()
{
    pthread_mutex_lock(&impl->mutex);
}
void RecursiveMutex::Unlock()
{
    pthread_mutex_unlock(&impl->mutex);
}

} // namespace Threading
} // namespace Vexel
