#version 330 core

out vec4 FragColor;

void main()
{
    FragColor = vec4(0.8078, 0.3608, 0.0, 1.0);
}
