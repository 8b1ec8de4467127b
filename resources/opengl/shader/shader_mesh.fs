#version 330 core

out vec4 FragColor;

void main()
{
    FragColor = vec4(0.18, 0.19, 0.17, 1.0);
}
