// The start-up benchmark's reference: the least a GLFW program does before its
// first frame shows. It opens a 1024 × 640 window, clears it white, swaps once
// and waits until it is closed or killed.
#include <GL/gl.h>
#include <GLFW/glfw3.h>

int main()
{
    if (!glfwInit())
        return 1;
    GLFWwindow* window = glfwCreateWindow(1024, 640, "startup baseline", nullptr, nullptr);
    if (!window) {
        glfwTerminate();
        return 1;
    }
    glfwMakeContextCurrent(window);
    glClearColor(1.0f, 1.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glfwSwapBuffers(window);
    while (!glfwWindowShouldClose(window))
        glfwWaitEvents();
    glfwDestroyWindow(window);
    glfwTerminate();
    return 0;
}
