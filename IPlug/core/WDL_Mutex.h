#pragma once
// The framework's recursive mutex: POSIX threads on Linux and macOS,
// a critical section on Windows. Recursive because OnParamChange and
// Reset take it again while the wrappers already hold it.

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#endif

class WDL_Mutex
{
public:
  WDL_Mutex()
  {
#ifdef _WIN32
    InitializeCriticalSection(&mCS);
#else
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&mMutex, &attr);
    pthread_mutexattr_destroy(&attr);
#endif
  }
  ~WDL_Mutex()
  {
#ifdef _WIN32
    DeleteCriticalSection(&mCS);
#else
    pthread_mutex_destroy(&mMutex);
#endif
  }
  WDL_Mutex(const WDL_Mutex&) = delete;
  WDL_Mutex& operator=(const WDL_Mutex&) = delete;

  void Enter()
  {
#ifdef _WIN32
    EnterCriticalSection(&mCS);
#else
    pthread_mutex_lock(&mMutex);
#endif
  }
  void Leave()
  {
#ifdef _WIN32
    LeaveCriticalSection(&mCS);
#else
    pthread_mutex_unlock(&mMutex);
#endif
  }

private:
#ifdef _WIN32
  CRITICAL_SECTION mCS;
#else
  pthread_mutex_t mMutex;
#endif
};

class WDL_MutexLock
{
public:
  explicit WDL_MutexLock(WDL_Mutex* m) : mMutex(m)
  {
    if (mMutex) mMutex->Enter();
  }
  ~WDL_MutexLock()
  {
    if (mMutex) mMutex->Leave();
  }
  WDL_MutexLock(const WDL_MutexLock&) = delete;
  WDL_MutexLock& operator=(const WDL_MutexLock&) = delete;

private:
  WDL_Mutex* mMutex;
};
